// ORR_TRACE_MEDIA (with ORR_TRANSCRIPT): the movies the toolkit opens and the
// samples it starts go to the transcript, so scripted runs can check what a
// player would have seen and heard, also without a sound device.
#pragma once
#include <string_view>

namespace fe {

// "[movie] NAME" or "[movie] NAME missing"; NAME without its folders.
void TraceMovie(std::string_view path, bool opened);
// "[sample] NAME" for every start, whether sound runs or not.
void TraceSample(std::string_view name);

}  // namespace fe
