// Internal to media/: FFmpeg's own logging. Damaged movies are an expected
// input, so FFmpeg stays silent unless ORR_MEDIA_LOG is set (to anything).
#pragma once

namespace media::detail {

void set_ffmpeg_log_level();

}  // namespace media::detail
