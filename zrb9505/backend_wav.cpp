// The file back end: output devices are rendered in real time by a pacing
// thread and written as WAV files when they close; capture devices read
// ZRB_CAPTURE_FILE (silence when it is missing or of another format).
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>

#include "base/files.h"
#include "zrb9505/backend.h"
#include "zrb9505/wav.h"

namespace zrb {
namespace {

constexpr uint32_t kStepMs = 10;
constexpr size_t kMaxCapture = 256u << 20;

// The n-th output device of the back end (from 1) writes ZRB_WAV_FILE, the
// later ones "-n" before its extension.
std::string output_path(uint32_t n) {
  const char* env = std::getenv("ZRB_WAV_FILE");
  std::string path = env && *env ? env : "zrb9505.wav";
  if (n == 1) return path;
  // Later devices get their own file beside the first.
  std::string stem = path, ext;
  size_t dot = path.rfind('.');
  if (dot != std::string::npos && path.find('/', dot) == std::string::npos) {
    stem = path.substr(0, dot);
    ext = path.substr(dot);
  }
  return stem + "-" + std::to_string(n) + ext;
}

class WavConnection : public Connection {
 public:
  WavConnection(Device* d, std::atomic<uint32_t>& outputs) : device_(d) {
    if (d->kind() == Device::kCapture) {
      const char* env = std::getenv("ZRB_CAPTURE_FILE");
      if (env && *env) {
        if (auto file = base::read_file(env, kMaxCapture)) {
          PcmFormat f;
          std::span<const uint8_t> data;
          if (parse_wav(*file, f, data) && f.rate == d->format().rate && f.bits == d->format().bits &&
              f.channels == d->format().channels)
            input_.assign(data.begin(), data.end());
        }
      }
    } else {
      path_ = output_path(++outputs);
    }
    thread_ = std::thread([this] { run(); });
  }
  ~WavConnection() override {
    {
      std::lock_guard lock(mu_);
      quit_ = true;
      cv_.notify_all();
    }
    thread_.join();
    if (!path_.empty()) {
      std::string err;
      if (!base::write_file_atomic(path_, wav_file(device_->format(), written_), &err))
        std::fprintf(stderr, "zrb9505: cannot write %s: %s\n", path_.c_str(), err.c_str());
    }
  }

 private:
  void run() {
    using clock = std::chrono::steady_clock;
    const PcmFormat& f = device_->format();
    auto next = clock::now();
    uint32_t remainder = 0;
    std::vector<uint8_t> scratch;
    std::unique_lock lock(mu_);
    while (!quit_) {
      next += std::chrono::milliseconds(kStepMs);
      if (cv_.wait_until(lock, next, [&] { return quit_; })) break;
      lock.unlock();
      remainder += f.rate * kStepMs;
      uint32_t frames = remainder / 1000;
      remainder %= 1000;
      scratch.resize(size_t(frames) * f.frame_bytes());
      if (device_->kind() == Device::kCapture) {
        for (uint8_t& b : scratch) b = input_pos_ < input_.size() ? input_[input_pos_++] : device_->silence();
        device_->capture_in(scratch.data(), uint32_t(scratch.size()));
      } else {
        // Only what the device played goes to the file: an idle queue adds
        // nothing, so a file holds exactly the buffers the driver produced.
        uint32_t n = device_->render(scratch.data(), uint32_t(scratch.size()));
        written_.insert(written_.end(), scratch.begin(), scratch.begin() + n);
      }
      lock.lock();
    }
  }

  Device* device_;
  std::string path_;
  std::vector<uint8_t> written_;
  std::vector<uint8_t> input_;
  size_t input_pos_ = 0;
  std::mutex mu_;
  std::condition_variable cv_;
  bool quit_ = false;
  std::thread thread_;
};

class WavBackend : public Backend {
 public:
  const char* name() const override { return "wav"; }
  std::string output_name() const override { return "WAV file writer"; }
  std::string capture_name() const override { return "WAV file reader"; }
  bool has_output() override { return true; }
  bool has_capture() override { return true; }
  uint16_t product_id() const override { return 2; }
  bool usable() override { return true; }
  std::unique_ptr<Connection> connect(Device* device) override {
    return std::make_unique<WavConnection>(device, outputs_);
  }
  // Files open in any format, so a probe has nothing to check, and it must
  // neither write a file nor use up the first file's name.
  std::unique_ptr<Connection> probe(Device*) override { return std::make_unique<Connection>(); }

 private:
  std::atomic<uint32_t> outputs_{0};
};

}  // namespace

std::unique_ptr<Backend> make_wav_backend() { return std::make_unique<WavBackend>(); }

}  // namespace zrb
