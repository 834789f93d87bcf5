#include "media/movie.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/log.h>
}

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

#include "base/bytes.h"
#include "media/ffmpeg_log.h"

namespace media {

namespace detail {
void set_ffmpeg_log_level() {
  static std::once_flag once;
  std::call_once(once, [] { av_log_set_level(std::getenv("ORR_MEDIA_LOG") ? AV_LOG_WARNING : AV_LOG_QUIET); });
}
}  // namespace detail

namespace {

// The accepted formats: each container with the one video codec it may hold.
struct Kind {
  const char* demuxer;
  AVCodecID codec;
};
constexpr Kind kSmacker{"smk", AV_CODEC_ID_SMACKVIDEO};
constexpr Kind kDemo{"avi", AV_CODEC_ID_ZMBV};
constexpr const char* kFormatWhitelist = "smk,avi";
constexpr const char* kCodecWhitelist = "smackvid,zmbv";
constexpr size_t kSmackerHeader = 104;
constexpr size_t kIoBuffer = 4096;

// Picks the format from the signature, so nothing else is ever probed.
const Kind* kind_of(std::span<const uint8_t> d) {
  if (d.size() >= 4 && (std::memcmp(d.data(), "SMK2", 4) == 0 || std::memcmp(d.data(), "SMK4", 4) == 0))
    return &kSmacker;
  if (d.size() >= 12 && std::memcmp(d.data(), "RIFF", 4) == 0 && std::memcmp(d.data() + 8, "AVI ", 4) == 0)
    return &kDemo;
  return nullptr;
}

// Bounded reads and seeks over the caller's span.
struct Source {
  std::span<const uint8_t> data;
  int64_t pos = 0;
};

int read_source(void* opaque, uint8_t* buf, int size) {
  auto* s = static_cast<Source*>(opaque);
  const int64_t left = int64_t(s->data.size()) - s->pos;
  if (left <= 0 || size <= 0) return AVERROR_EOF;
  const int n = int(std::min<int64_t>(left, size));
  std::memcpy(buf, s->data.data() + s->pos, size_t(n));
  s->pos += n;
  return n;
}

int64_t seek_source(void* opaque, int64_t offset, int whence) {
  auto* s = static_cast<Source*>(opaque);
  const int64_t size = int64_t(s->data.size());
  whence &= ~AVSEEK_FORCE;
  if (whence == AVSEEK_SIZE) return size;
  int64_t base;
  switch (whence) {
    case SEEK_SET: base = 0; break;
    case SEEK_CUR: base = s->pos; break;
    case SEEK_END: base = size; break;
    default: return AVERROR(EINVAL);
  }
  if (offset < -base || offset > size - base) return AVERROR(EINVAL);
  s->pos = base + offset;
  return s->pos;
}

// One pass over the movie: demuxer, decoder and the frame last decoded.
struct Pass {
  Source src;
  AVIOContext* io = nullptr;
  AVFormatContext* fmt = nullptr;
  AVCodecContext* dec = nullptr;
  AVPacket* pkt = nullptr;
  AVFrame* frame = nullptr;
  int stream = -1;
  bool draining = false;

  Pass() = default;
  Pass(const Pass&) = delete;
  Pass& operator=(const Pass&) = delete;
  ~Pass() {
    av_frame_free(&frame);
    av_packet_free(&pkt);
    avcodec_free_context(&dec);
    avformat_close_input(&fmt);
    if (io) av_freep(&io->buffer);
    avio_context_free(&io);
  }

  bool open(std::span<const uint8_t> data, const Kind& kind) {
    src.data = data;
    auto* buffer = static_cast<unsigned char*>(av_malloc(kIoBuffer));
    if (!buffer) return false;
    io = avio_alloc_context(buffer, int(kIoBuffer), 0, &src, read_source, nullptr, seek_source);
    if (!io) {
      av_free(buffer);
      return false;
    }
    fmt = avformat_alloc_context();
    if (!fmt) return false;
    fmt->pb = io;
    fmt->flags |= AVFMT_FLAG_CUSTOM_IO;
    fmt->format_whitelist = av_strdup(kFormatWhitelist);
    fmt->codec_whitelist = av_strdup(kCodecWhitelist);
    const AVInputFormat* input = av_find_input_format(kind.demuxer);
    if (!input || !fmt->format_whitelist || !fmt->codec_whitelist) return false;
    if (avformat_open_input(&fmt, nullptr, input, nullptr) < 0) return false;  // frees fmt
    for (unsigned i = 0; i < fmt->nb_streams; ++i) {
      const AVCodecParameters* par = fmt->streams[i]->codecpar;
      if (par->codec_type == AVMEDIA_TYPE_VIDEO && par->codec_id == kind.codec) {
        stream = int(i);
        break;
      }
    }
    if (stream < 0) return false;
    const AVCodecParameters* par = fmt->streams[stream]->codecpar;
    if (par->width < 1 || par->height < 1 || par->width > kMaxMovieSide || par->height > kMaxMovieSide) return false;
    const AVCodec* codec = avcodec_find_decoder(kind.codec);
    if (!codec) return false;
    dec = avcodec_alloc_context3(codec);
    if (!dec || avcodec_parameters_to_context(dec, fmt->streams[stream]->codecpar) < 0) return false;
    dec->thread_count = 1;
    dec->max_pixels = int64_t(kMaxMovieSide) * kMaxMovieSide;
    dec->codec_whitelist = av_strdup(kCodecWhitelist);
    if (!dec->codec_whitelist || avcodec_open2(dec, codec, nullptr) < 0) return false;
    pkt = av_packet_alloc();
    frame = av_frame_alloc();
    return pkt && frame;
  }

  // Decodes the next frame into `frame`. Any decoder error ends the movie.
  bool next_frame() {
    for (;;) {
      int r = avcodec_receive_frame(dec, frame);
      if (r == 0) return true;
      if (r != AVERROR(EAGAIN) || draining) return false;
      r = av_read_frame(fmt, pkt);
      if (r < 0) {
        draining = true;
        if (avcodec_send_packet(dec, nullptr) < 0) return false;
        continue;
      }
      // A packet the demuxer marks corrupt (cut short, say) ends the movie
      // rather than decoding into a wrong picture.
      const bool ours = pkt->stream_index == stream;
      r = !ours ? 0 : (pkt->flags & AV_PKT_FLAG_CORRUPT) ? AVERROR_INVALIDDATA : avcodec_send_packet(dec, pkt);
      av_packet_unref(pkt);
      if (r < 0) return false;
    }
  }
};

}  // namespace

struct Movie {
  std::span<const uint8_t> data;
  const Kind* kind = nullptr;
  int width = 0;
  int height = 0;
  int frames = 0;
  int current = 0;
  bool new_palette = false;
  std::unique_ptr<Pass> pass;
  std::vector<uint8_t> pixels;  // the current frame, width x height, top row first
  std::array<uint8_t, kPaletteBytes> palette{};
};

namespace {

// Takes the pass's decoded frame as the current one, checking that it is the
// paletted picture of the size the header promised.
bool take_frame(Movie& m, const AVFrame* f, bool first) {
  if (f->format != AV_PIX_FMT_PAL8 || f->width != m.width || f->height != m.height || !f->data[0] ||
      !f->data[1] || f->linesize[0] < m.width || (f->flags & AV_FRAME_FLAG_CORRUPT) || f->decode_error_flags)
    return false;
  std::array<uint8_t, kPaletteBytes> pal;
  for (int i = 0; i < 256; ++i) {
    uint32_t argb;
    std::memcpy(&argb, f->data[1] + 4 * i, 4);
    pal[3 * i + 0] = uint8_t(((argb >> 16) & 0xFF) >> 2);
    pal[3 * i + 1] = uint8_t(((argb >> 8) & 0xFF) >> 2);
    pal[3 * i + 2] = uint8_t((argb & 0xFF) >> 2);
  }
  m.new_palette = first || pal != m.palette;
  m.palette = pal;
  for (int y = 0; y < m.height; ++y)
    std::memcpy(m.pixels.data() + size_t(y) * size_t(m.width), f->data[0] + ptrdiff_t(y) * f->linesize[0],
                size_t(m.width));
  return true;
}

// Opens a fresh pass and decodes its first frame. Null on any failure.
std::unique_ptr<Pass> start_pass(std::span<const uint8_t> data, const Kind& kind) {
  auto pass = std::make_unique<Pass>();
  if (!pass->open(data, kind) || !pass->next_frame()) return nullptr;
  return pass;
}

// The Smacker header's sizes are checked before FFmpeg allocates by them: the
// frame table (5 bytes a frame, one more for the ring frame of flag bit 0) and
// the packed trees must fit the file, and each unpacked tree stays below a
// bound no real movie reaches (a tree holds at most 65536 16-bit leaves).
// Gives the header's frame count, which leaves the ring frame out.
bool smacker_header_fits(std::span<const uint8_t> d, int64_t& frames) {
  if (d.size() < kSmackerHeader) return false;
  const uint8_t* h = d.data();
  frames = base::load_u32le(h + 12);
  const uint32_t ring = base::load_u32le(h + 20) & 1;
  const uint64_t room = d.size() - kSmackerHeader;
  if (frames < 1 || uint64_t(frames + ring) * 5 > room) return false;
  if (base::load_u32le(h + 52) > room) return false;  // packed trees
  for (int t = 0; t < 4; ++t)
    if (base::load_u32le(h + 56 + 4 * t) > (1u << 20)) return false;
  return true;
}

}  // namespace

Movie* MovieOpen(std::span<const uint8_t> data) {
  detail::set_ffmpeg_log_level();
  const Kind* kind = kind_of(data);
  if (!kind || data.size() > size_t(INT32_MAX)) return nullptr;
  int64_t smacker_frames = 0;
  if (kind == &kSmacker && !smacker_header_fits(data, smacker_frames)) return nullptr;

  auto m = std::make_unique<Movie>();
  m->data = data;
  m->kind = kind;
  m->pass = start_pass(data, *kind);
  if (!m->pass) return nullptr;
  const AVStream* st = m->pass->fmt->streams[m->pass->stream];
  m->width = st->codecpar->width;
  m->height = st->codecpar->height;
  // Every frame takes at least one byte of the file, so a count beyond the
  // size is damage.
  const int64_t frames = kind == &kSmacker ? smacker_frames : st->nb_frames;
  if (m->width < 1 || m->height < 1 || m->width > kMaxMovieSide || m->height > kMaxMovieSide || frames < 1 ||
      frames > int64_t(data.size()))
    return nullptr;
  m->frames = int(frames);
  m->pixels.resize(size_t(m->width) * size_t(m->height));
  if (!take_frame(*m, m->pass->frame, true)) return nullptr;
  return m.release();
}

void MovieClose(Movie* movie) { delete movie; }

int MovieWidth(const Movie* m) { return m->width; }
int MovieHeight(const Movie* m) { return m->height; }
int MovieFrameCount(const Movie* m) { return m->frames; }
int MovieCurrentFrame(const Movie* m) { return m->current; }
bool MovieNewPalette(const Movie* m) { return m->new_palette; }
std::span<const uint8_t, kPaletteBytes> MoviePalette(const Movie* m) { return m->palette; }

bool MovieDecode(const Movie* m, uint8_t* dst, int pitch) {
  if (!dst || pitch < m->width) return false;
  for (int y = 0; y < m->height; ++y)
    std::memcpy(dst + size_t(y) * size_t(pitch), m->pixels.data() + size_t(y) * size_t(m->width), size_t(m->width));
  return true;
}

bool MovieNext(Movie* m) {
  if (m->current + 1 < m->frames) {
    if (!m->pass->next_frame() || !take_frame(*m, m->pass->frame, false)) return false;
    ++m->current;
    return true;
  }
  // Wrap: a fresh pass from the first byte gives frame 0 exactly as at open,
  // whatever the codec keeps between frames.
  auto pass = start_pass(m->data, *m->kind);
  if (!pass || !take_frame(*m, pass->frame, true)) return false;
  m->pass = std::move(pass);
  m->current = 0;
  return true;
}

}  // namespace media
