#include "media/movie_writer.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <cstring>

#include "base/text.h"
#include "media/ffmpeg_log.h"

namespace media {

namespace {

constexpr size_t kIoBuffer = 4096;
// The players step frames by their own ticks; the file's rate is nominal.
constexpr AVRational kTimeBase{1, 15};

// A seekable, growing output (the AVI muxer goes back to fill in sizes).
struct Sink {
  std::vector<uint8_t> bytes;
  int64_t pos = 0;
};

#if LIBAVFORMAT_VERSION_MAJOR >= 61
int write_sink(void* opaque, const uint8_t* buf, int size) {
#else
int write_sink(void* opaque, uint8_t* buf, int size) {
#endif
  auto* s = static_cast<Sink*>(opaque);
  if (size < 0) return AVERROR(EINVAL);
  const size_t end = size_t(s->pos) + size_t(size);
  if (end > s->bytes.size()) s->bytes.resize(end);
  std::memcpy(s->bytes.data() + s->pos, buf, size_t(size));
  s->pos = int64_t(end);
  return size;
}

int64_t seek_sink(void* opaque, int64_t offset, int whence) {
  auto* s = static_cast<Sink*>(opaque);
  const int64_t size = int64_t(s->bytes.size());
  whence &= ~AVSEEK_FORCE;
  if (whence == AVSEEK_SIZE) return size;
  const int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? s->pos : whence == SEEK_END ? size : -1;
  if (base < 0 || base + offset < 0) return AVERROR(EINVAL);
  s->pos = base + offset;
  return s->pos;
}

struct Writer {
  Sink sink;
  AVIOContext* io = nullptr;
  AVFormatContext* fmt = nullptr;
  AVCodecContext* enc = nullptr;
  AVStream* st = nullptr;
  AVFrame* frame = nullptr;
  AVPacket* pkt = nullptr;

  ~Writer() {
    av_packet_free(&pkt);
    av_frame_free(&frame);
    avcodec_free_context(&enc);
    avformat_free_context(fmt);
    if (io) av_freep(&io->buffer);
    avio_context_free(&io);
  }

  const char* open(int width, int height) {
    auto* buffer = static_cast<unsigned char*>(av_malloc(kIoBuffer));
    if (!buffer) return "out of memory";
    io = avio_alloc_context(buffer, int(kIoBuffer), 1, &sink, nullptr, write_sink, seek_sink);
    if (!io) {
      av_free(buffer);
      return "out of memory";
    }
    if (avformat_alloc_output_context2(&fmt, nullptr, "avi", nullptr) < 0) return "no AVI muxer";
    fmt->pb = io;
    fmt->flags |= AVFMT_FLAG_BITEXACT;
    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_ZMBV);
    if (!codec) return "no ZMBV encoder";
    enc = avcodec_alloc_context3(codec);
    if (!enc) return "out of memory";
    enc->width = width;
    enc->height = height;
    enc->pix_fmt = AV_PIX_FMT_PAL8;
    enc->time_base = kTimeBase;
    enc->framerate = av_inv_q(kTimeBase);
    enc->thread_count = 1;
    enc->flags |= AV_CODEC_FLAG_BITEXACT;
    if (fmt->oformat->flags & AVFMT_GLOBALHEADER) enc->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (avcodec_open2(enc, codec, nullptr) < 0) return "cannot open the ZMBV encoder";
    st = avformat_new_stream(fmt, nullptr);
    if (!st || avcodec_parameters_from_context(st->codecpar, enc) < 0) return "cannot add the video stream";
    st->time_base = kTimeBase;
    frame = av_frame_alloc();
    pkt = av_packet_alloc();
    if (!frame || !pkt) return "out of memory";
    frame->format = AV_PIX_FMT_PAL8;
    frame->width = width;
    frame->height = height;
    if (av_frame_get_buffer(frame, 0) < 0) return "out of memory";
    if (avformat_write_header(fmt, nullptr) < 0) return "cannot write the AVI header";
    return nullptr;
  }

  // Sends one frame (null: the end) and writes every packet that comes out.
  const char* encode(const AVFrame* f) {
    if (avcodec_send_frame(enc, f) < 0) return "the encoder refused a frame";
    for (;;) {
      int r = avcodec_receive_packet(enc, pkt);
      if (r == AVERROR(EAGAIN) || r == AVERROR_EOF) return nullptr;
      if (r < 0) return "the encoder failed";
      av_packet_rescale_ts(pkt, enc->time_base, st->time_base);
      pkt->stream_index = st->index;
      r = av_write_frame(fmt, pkt);
      av_packet_unref(pkt);
      if (r < 0) return "cannot write a frame";
    }
  }

  const char* put(const MovieFrameIn& in, int64_t index) {
    if (av_frame_make_writable(frame) < 0) return "out of memory";
    for (int y = 0; y < enc->height; ++y)
      std::memcpy(frame->data[0] + ptrdiff_t(y) * frame->linesize[0], in.pixels.data() + size_t(y) * size_t(enc->width),
                  size_t(enc->width));
    for (int i = 0; i < 256; ++i) {
      uint32_t argb = 0xFF000000u;
      for (int c = 0; c < 3; ++c) {
        const uint32_t v = in.palette[size_t(3 * i + c)];
        argb |= ((v << 2) | (v >> 4)) << (16 - 8 * c);
      }
      std::memcpy(frame->data[1] + 4 * i, &argb, 4);
    }
    frame->pts = index;
    return encode(frame);
  }
};

}  // namespace

std::vector<uint8_t> WriteMovie(int width, int height, std::span<const MovieFrameIn> frames, std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error) *error = why;
    return std::vector<uint8_t>{};
  };
  if (width < 1 || height < 1 || width > kMaxMovieSide || height > kMaxMovieSide)
    return fail(base::strprintf("movie size %dx%d out of range", width, height));
  if (frames.empty()) return fail("a movie needs at least one frame");
  for (size_t i = 0; i < frames.size(); ++i) {
    if (frames[i].pixels.size() != size_t(width) * size_t(height))
      return fail(base::strprintf("frame %zu has %zu pixels, not %dx%d", i, frames[i].pixels.size(), width, height));
    for (uint8_t v : frames[i].palette)
      if (v > 63) return fail(base::strprintf("frame %zu has a palette component above 63", i));
  }
  detail::set_ffmpeg_log_level();
  Writer w;
  if (const char* e = w.open(width, height)) return fail(e);
  for (size_t i = 0; i < frames.size(); ++i)
    if (const char* e = w.put(frames[i], int64_t(i))) return fail(e);
  if (const char* e = w.encode(nullptr)) return fail(e);
  if (av_write_trailer(w.fmt) < 0) return fail("cannot finish the AVI file");
  avio_flush(w.io);
  if (w.io->error < 0) return fail("cannot write the movie");
  return std::move(w.sink.bytes);
}

}  // namespace media
