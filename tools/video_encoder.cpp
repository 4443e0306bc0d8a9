#include "tools/video_encoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/error.h>
#include <libavutil/log.h>
#include <libswscale/swscale.h>
}

#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <iterator>
#include <mutex>

namespace {

std::string ffmpegError(int code) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(code, text, sizeof text);
  return text;
}

// FFmpeg's libraries report details (an encoder's complaint about a size, a
// muxer's about a seek) only to their log, and fill standard error with progress
// chatter at their default level. The tools speak through returned reasons, so
// the log keeps the last error instead, to be added to the next reason.
std::mutex logMutex;
std::string lastLoggedError;

void keepLastError(void* context, int level, const char* format, va_list args) {
  if (level > AV_LOG_ERROR) return;
  char line[512];
  std::vsnprintf(line, sizeof line, format, args);
  std::string text = line;
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.pop_back();
  const AVClass* const* owner = static_cast<const AVClass* const*>(context);
  if (owner != nullptr && *owner != nullptr && !text.empty())
    text = std::string((*owner)->item_name(context)) + ": " + text;
  const std::lock_guard<std::mutex> lock(logMutex);
  lastLoggedError = text;
}

void startKeepingErrors() {
  av_log_set_callback(keepLastError);
  const std::lock_guard<std::mutex> lock(logMutex);
  lastLoggedError.clear();
}

// av_strerror's text, with what the library logged about it when it did.
std::string reasonFor(int code) {
  std::string reason = ffmpegError(code);
  const std::lock_guard<std::mutex> lock(logMutex);
  if (!lastLoggedError.empty()) reason += " (" + lastLoggedError + ")";
  lastLoggedError.clear();
  return reason;
}

// The encoders run a fixed number of threads, not one per core: VP9's pictures
// change with the thread count (one thread against two), and x264 writes its
// count into the stream, so a count taken from the machine would make the same
// frames give different files on different machines. Two keep both cores of the
// project's machine busy.
constexpr int kEncoderThreads = 2;

// Encoder options, given by name as FFmpeg's command line would: these are the
// encoders' private options, which have no fields in the codec context.
struct Option {
  const char* name;
  const char* value;
};

// H.264: the High profile, which browsers and hardware decoders have played for
// a decade; CRF 20 keeps the sharp edges of small bright particles on black
// clean; the medium preset is the encoder's own balance of speed and size.
constexpr Option kH264Options[] = {{"preset", "medium"}, {"crf", "20"}, {"profile", "high"}};

// VP9: constant quality (CRF with the bit rate left at 0); "good" with cpu-used 4
// is the usual speed for files (lower is far slower for little gain); row-based
// threading and two tile columns (the most an 800-pixel-wide picture allows)
// give the threads work to share.
constexpr Option kVp9Options[] = {
    {"crf", "32"}, {"deadline", "good"}, {"cpu-used", "4"}, {"row-mt", "1"}, {"tile-columns", "1"}};

struct Container {
  const char* ending;  // compared without regard to letter case
  const char* muxer;
  const char* encoder;
  const char* codecName;  // for messages
  const Option* options;
  std::size_t optionCount;
  // MP4 only: the index moves before the pictures once they are written, so a
  // browser starts playing before it has the whole file. WebM's index is at the
  // front from the start.
  bool indexFirst;
};

// H.264 in MP4 plays in every browser and common player; VP9 in WebM is the
// royalty-free choice that browsers also play.
constexpr Container kContainers[] = {
    {".mp4", "mp4", "libx264", "H.264", kH264Options, std::size(kH264Options), true},
    {".webm", "webm", "libvpx-vp9", "VP9", kVp9Options, std::size(kVp9Options), false},
};

const Container* containerFor(const std::string& path) {
  for (const Container& c : kContainers) {
    const std::string ending = c.ending;
    if (path.size() <= ending.size()) continue;
    bool same = true;
    for (std::size_t i = 0; i < ending.size(); ++i) {
      const char got = path[path.size() - ending.size() + i];
      same = same && std::tolower(static_cast<unsigned char>(got)) == ending[i];
    }
    if (same) return &c;
  }
  return nullptr;
}

}  // namespace

struct VideoEncoder::State {
  std::string path;
  const Container* container = nullptr;
  AVFormatContext* format = nullptr;
  AVStream* stream = nullptr;
  AVCodecContext* codec = nullptr;
  SwsContext* scaler = nullptr;
  AVFrame* frame = nullptr;    // reused for every picture
  AVPacket* packet = nullptr;  // reused for every packet
  int width = 0;
  int height = 0;
  std::int64_t frames = 0;
  bool fileCreated = false;
  bool finished = false;
  std::optional<std::string> failure;  // the first reason; every later call repeats it

  ~State() {
    sws_freeContext(scaler);
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&codec);
    if (format != nullptr) {
      if (format->pb != nullptr) avio_closep(&format->pb);
      avformat_free_context(format);
    }
    if (fileCreated && !finished) removeFile();
  }

  // Only a regular file is removed: the path may name a device such as
  // /dev/null, or a link to one, which the encoder wrote through and must leave.
  void removeFile() const {
    struct stat info {};
    if (lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode)) unlink(path.c_str());
  }

  // Notes the first failure and gives it back, so that open, addFrame and finish
  // end with `return fail(...)`. What was written is of no use from then on.
  std::optional<std::string> fail(const std::string& reason) {
    if (!failure) failure = path + ": " + reason;
    if (fileCreated) removeFile();
    return failure;
  }

  // Hands every packet that the encoder has ready to the muxer.
  std::optional<std::string> writeReadyPackets() {
    for (;;) {
      const int received = avcodec_receive_packet(codec, packet);
      if (received == AVERROR(EAGAIN) || received == AVERROR_EOF) return std::nullopt;
      if (received < 0)
        return fail(std::string(container->codecName) + " encoding failed: " + reasonFor(received));
      av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
      packet->stream_index = stream->index;
      // One stream needs no interleaving, and the muxer's queue for it would keep a
      // list entry per packet: the packet goes straight to the file.
      const int written = av_write_frame(format, packet);
      av_packet_unref(packet);
      if (written < 0) return fail("writing failed: " + reasonFor(written));
    }
  }

  std::optional<std::string> open(int framesPerSecond) {
    const AVCodec* encoder = avcodec_find_encoder_by_name(container->encoder);
    if (encoder == nullptr)
      return fail(std::string("this FFmpeg has no ") + container->encoder + " encoder for " +
                  container->codecName);

    // "file:" keeps a colon in the name from being read as a protocol such as
    // "http:"; the MP4 muxer reopens the same URL to move its index to the front.
    const std::string url = "file:" + path;
    int result = avformat_alloc_output_context2(&format, nullptr, container->muxer, url.c_str());
    if (result < 0)
      return fail("cannot set up the " + std::string(container->muxer) +
                  " container: " + reasonFor(result));
    // No library version strings and no random identifiers (WebM's segment and
    // track UIDs) in the file: the same frames then give the same bytes.
    format->flags |= AVFMT_FLAG_BITEXACT;

    stream = avformat_new_stream(format, nullptr);
    codec = avcodec_alloc_context3(encoder);
    frame = av_frame_alloc();
    packet = av_packet_alloc();
    if (stream == nullptr || codec == nullptr || frame == nullptr || packet == nullptr)
      return fail("out of memory setting up the encoder");

    codec->width = width;
    codec->height = height;
    codec->pix_fmt = AV_PIX_FMT_YUV420P;
    codec->time_base = AVRational{1, framesPerSecond};
    codec->framerate = AVRational{framesPerSecond, 1};
    // A key frame every two seconds: players can seek, and a browser that joins
    // late starts within two seconds.
    codec->gop_size = 2 * framesPerSecond;
    codec->thread_count = kEncoderThreads;
    codec->flags |= AV_CODEC_FLAG_BITEXACT;
    // The pictures are converted with BT.709's matrix into video range; saying so
    // in the stream keeps players from guessing BT.601 for a picture this small.
    codec->color_range = AVCOL_RANGE_MPEG;
    codec->color_primaries = AVCOL_PRI_BT709;
    codec->color_trc = AVCOL_TRC_BT709;
    codec->colorspace = AVCOL_SPC_BT709;
    if (format->oformat->flags & AVFMT_GLOBALHEADER) codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;

    codec->bit_rate = 0;  // no bit-rate target: the CRF alone sets the quality
    AVDictionary* options = nullptr;
    for (std::size_t i = 0; i < container->optionCount; ++i)
      av_dict_set(&options, container->options[i].name, container->options[i].value, 0);
    result = avcodec_open2(codec, encoder, &options);
    // An option the encoder did not take stays in the dictionary: a misspelt name
    // would otherwise leave a setting silently at its default.
    const AVDictionaryEntry* unused = av_dict_get(options, "", nullptr, AV_DICT_IGNORE_SUFFIX);
    const std::string unusedName = unused != nullptr ? unused->key : "";
    av_dict_free(&options);
    if (result < 0)
      return fail("cannot start the " + std::string(container->codecName) +
                  " encoder: " + reasonFor(result));
    if (!unusedName.empty())
      return fail(std::string(container->encoder) + " does not take the option " + unusedName);

    result = avcodec_parameters_from_context(stream->codecpar, codec);
    if (result < 0) return fail("cannot describe the stream: " + reasonFor(result));
    stream->time_base = codec->time_base;  // a wish: the muxer may choose a finer one
    // The encoders leave each packet's duration at 0; the muxer takes it from this
    // rate, which also gives the last picture its end.
    stream->avg_frame_rate = codec->framerate;

    frame->format = codec->pix_fmt;
    frame->width = width;
    frame->height = height;
    result = av_frame_get_buffer(frame, 0);
    if (result < 0) return fail("cannot allocate a picture: " + reasonFor(result));

    // Exact arithmetic (no CPU-specific shortcuts) so that every machine converts
    // the same pixels alike.
    scaler =
        sws_getContext(width, height, AV_PIX_FMT_RGB24, width, height, AV_PIX_FMT_YUV420P,
                       SWS_BICUBIC | SWS_ACCURATE_RND | SWS_BITEXACT, nullptr, nullptr, nullptr);
    if (scaler == nullptr) return fail("cannot set up the RGB to YUV conversion");
    const int* bt709 = sws_getCoefficients(SWS_CS_ITU709);
    sws_setColorspaceDetails(scaler, bt709, 1, bt709, 0, 0, 1 << 16, 1 << 16);

    result = avio_open(&format->pb, url.c_str(), AVIO_FLAG_WRITE);
    if (result < 0) return fail("cannot create the file: " + reasonFor(result));
    fileCreated = true;

    AVDictionary* muxerOptions = nullptr;
    if (container->indexFirst) av_dict_set(&muxerOptions, "movflags", "+faststart", 0);
    result = avformat_write_header(format, &muxerOptions);
    av_dict_free(&muxerOptions);
    if (result < 0) return fail("cannot write the file's header: " + reasonFor(result));
    return std::nullopt;
  }
};

VideoEncoder::VideoEncoder() = default;
VideoEncoder::~VideoEncoder() = default;

std::optional<std::string> VideoEncoder::open(const std::string& path, int width, int height,
                                              int framesPerSecond) {
  state_ = std::make_unique<State>();
  state_->path = path;
  state_->width = width;
  state_->height = height;
  startKeepingErrors();
  state_->container = containerFor(path);
  if (state_->container == nullptr)
    return state_->fail("the name must end in .mp4 (H.264) or .webm (VP9)");
  if (width <= 0 || height <= 0 || width % 2 != 0 || height % 2 != 0)
    return state_->fail("the width and height must be even and positive for 4:2:0 video, not " +
                        std::to_string(width) + "x" + std::to_string(height));
  if (framesPerSecond <= 0 || framesPerSecond > 1000)
    return state_->fail("the frame rate must be 1 to 1000 frames per second, not " +
                        std::to_string(framesPerSecond));
  return state_->open(framesPerSecond);
}

std::optional<std::string> VideoEncoder::addFrame(const std::uint8_t* bottomUpRgb) {
  if (!state_) return "the video encoder is not open";
  State& s = *state_;
  if (s.failure) return s.failure;
  // Not a fault of the file: the finished video stays.
  if (s.finished) return s.path + ": the video is already finished";

  // The encoder may still hold the previous picture; then this gives the frame a
  // buffer of its own (FFmpeg's allocation, not one of ours every frame).
  int result = av_frame_make_writable(s.frame);
  if (result < 0) return s.fail("cannot get a picture buffer: " + reasonFor(result));
  // A negative stride walks the rows from the last in memory, the top one, down.
  const int stride = s.width * 3;
  const std::uint8_t* top = bottomUpRgb + static_cast<std::size_t>(s.height - 1) * stride;
  const int upward = -stride;
  if (sws_scale(s.scaler, &top, &upward, 0, s.height, s.frame->data, s.frame->linesize) != s.height)
    return s.fail("converting the picture to YUV failed");
  s.frame->pts = s.frames++;

  result = avcodec_send_frame(s.codec, s.frame);
  if (result < 0)
    return s.fail(std::string(s.container->codecName) + " encoding failed: " + reasonFor(result));
  return s.writeReadyPackets();
}

std::optional<std::string> VideoEncoder::finish() {
  if (!state_) return "the video encoder is not open";
  State& s = *state_;
  if (s.failure) return s.failure;
  // Not a fault of the file: the finished video stays.
  if (s.finished) return s.path + ": the video is already finished";

  // An empty frame tells the encoder that no more come: it gives back the pictures
  // it held for reordering and look-ahead.
  int result = avcodec_send_frame(s.codec, nullptr);
  if (result < 0)
    return s.fail(std::string(s.container->codecName) + " encoding failed: " + reasonFor(result));
  if (auto reason = s.writeReadyPackets()) return reason;
  result = av_write_trailer(s.format);
  if (result < 0) return s.fail("cannot complete the file: " + reasonFor(result));
  // Closing flushes the last buffered bytes, where a full disk shows up.
  result = avio_closep(&s.format->pb);
  if (result < 0) return s.fail("writing failed: " + reasonFor(result));
  s.finished = true;
  return std::nullopt;
}

std::int64_t VideoEncoder::framesAdded() const { return state_ ? state_->frames : 0; }
