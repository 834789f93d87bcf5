// The shared object exports exactly the names its clients bind, nothing else.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <sstream>
#include <string>

namespace {

// The front-end's binding table, in its order.
const char* const kBound[] = {
    "zrbDIGIStreamGetSampleHandle", "zrbDIGIInitSystem", "zrbDIGIUnInitSystem", "zrbDIGIInitDriver",
    "zrbDIGIUnInitDriver", "zrbTIMERInitSystem", "zrbTIMERUnInitSystem", "zrbTIMERRegisterEvent",
    "zrbTIMERAlterEventRate", "zrbTIMERRemoveEvent", "zrbTIMERGetEventRate", "zrbTIMERResumeEvent",
    "zrbTIMERPauseEvent", "zrbDIGIUserService", "zrbDIGISetBufferSkip", "zrbDIGIPauseOutput",
    "zrbDIGIResumeOutput", "zrbDIGISetActiveWindow", "zrbGetErrorString", "zrbDIGIDetectInit",
    "zrbDIGIDetectUnInit", "zrbDIGIDetectFindFirst", "zrbDIGIDetectFindNext", "zrbDIGIAcquireDriver",
    "zrbDIGIReleaseDriver", "zrbDIGIStreamAcquire", "zrbDIGIStreamRelease", "zrbDIGIStreamPrepareBuffer",
    "zrbDIGIStreamUnPrepareBuffer", "zrbDIGIStreamAddBuffer", "zrbDIGIStreamStart", "zrbDIGIStreamStop",
    "zrbDIGIStreamPause", "zrbDIGIStreamResume", "zrbDIGIGetDMAPosition", "zrbDIGISetSampleVolume",
    "zrbDIGIGetSampleVolume", "zrbDIGIGetBytesProcessed", "zrbDIGIGetLoopCount", "zrbDIGISetLoopCount",
    "zrbDIGISetPanLocation", "zrbDIGIGetPanLocation", "zrbDIGISetSampleRate", "zrbDIGIGetSampleRate",
    "zrbDIGIGetPanSpeed", "zrbDIGIGetSampleID", "zrbDIGIGetSampleHandle", "zrbDIGISamplesPlaying",
    "zrbDIGISampleDone", "zrbDIGIStartSample", "zrbDIGIStopSample", "zrbDIGIStopAllSamples",
    "zrbMIDIBranchToSongID", "zrbMIDIBranchToTrackID", "zrbMIDIRegisterLoopFunction",
    "zrbMIDIRegisterBranchFunction", "zrbMIDIRegisterTriggerFunction", "zrbMIDISetDriverVolume",
    "zrbMIDIProcessEvent", "zrbMIDIMuteSong", "zrbMIDIUnMuteSong", "zrbMIDIPauseSong", "zrbMIDIResumeSong",
    "zrbMIDIStartSong", "zrbMIDIStopSong", "zrbMIDIStopAllSongs", "zrbMIDISongDone", "zrbMIDISendMIDIData",
    "zrbMIDIInitSong", "zrbMIDIUnInitSong", "zrbMIDIResetSong", "zrbMIDISongAlterTempo",
    "zrbMIDISetSongVolume", "zrbMIDIGetSongVolume", "zrbMIDIFadeSong", "zrbMIDISetMasterVolume",
    "zrbMIDISetInsData", "zrbMIDISendMIDIEvent", "zrbMIDIInitSystem", "zrbMIDIUnInitSystem",
    "zrbMIDIInitDriver", "zrbMIDIUnInitDriver", "zrbMIDIResetDriver", "zrbMIDISetActiveWindow",
    "zrbMIDIDetectInit", "zrbMIDIDetectUnInit", "zrbMIDIDetectFindFirst", "zrbMIDIDetectFindNext",
    "zrbMIDIGetSongNotesOn", "zrbMIDIGetSongLocation", "zrbMIDIGetTrackLocation", "zrbMIDICalculateLocation",
    "zrbDIGIGetSamplePointer", "zrbDIGIGetDriverPointer", "zrbMIDIReleaseDrivers", "zrbMIDIAcquireDrivers",
    "zrbMIDISetDigitalPatchFile", "zrbMIDIReleaseDigitalPatchFile", "zrbMIDIFlushDigitalPatches",
};

// Bound names the library has never exported.
const std::set<std::string> kNotExported = {
    "zrbDIGIGetDMAPosition", "zrbDIGIGetPanSpeed", "zrbDIGIGetSampleID", "zrbDIGIGetSampleHandle",
    "zrbMIDIRegisterLoopFunction", "zrbMIDIRegisterBranchFunction", "zrbMIDIProcessEvent",
    "zrbMIDIGetSongNotesOn", "zrbMIDICalculateLocation", "zrbMIDIFlushDigitalPatches",
};

// Collects the library's defined dynamic symbols by running nm. Each line is split into address,
// kind and name, and only the name is kept. If popen fails, the set is empty, so the comparison
// test fails rather than passes.
std::set<std::string> exported() {
  std::string cmd = std::string("nm -D --defined-only ") + ZRB_LIBRARY_PATH;
  FILE* p = popen(cmd.c_str(), "r");
  std::set<std::string> names;
  if (!p) return names;
  char line[512];
  while (fgets(line, sizeof line, p)) {
    std::istringstream in(line);
    std::string addr, kind, name;
    // Lines with fewer than three tokens are skipped.
    if (in >> addr >> kind >> name) names.insert(name);
  }
  pclose(p);
  return names;
}

TEST(Exports, ExactlyTheBoundNamesTheLibraryHas) {
  // 99 bound names, less the 10 in kNotExported, leave 89. With the four extra names that makes
  // 93.
  ASSERT_EQ(sizeof kBound / sizeof kBound[0], 99u);
  // These four are exported although they are not in the binding table.
  std::set<std::string> want = {"TimerProc", "zrbDIGIResolveHandle", "zrbDIGISetMasterVolume", "zrbSetHostHooks"};
  for (const char* name : kBound) {
    std::string n = name;
    // Bound names the library never exported are left out.
    if (!kNotExported.count(n)) want.insert(n);
  }
  EXPECT_EQ(want.size(), 93u);
  // Set equality fails on a missing export and on an extra one alike.
  EXPECT_EQ(exported(), want);
}

TEST(Exports, LoadsByNameAndAnswers) {
  // RTLD_NOW resolves every symbol at load time, so a missing dependency fails here.
  void* lib = dlopen(ZRB_LIBRARY_PATH, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(lib, nullptr) << dlerror();
  using ErrorString = const char* (*)(uint32_t);
  auto f = reinterpret_cast<ErrorString>(dlsym(lib, "zrbGetErrorString"));
  ASSERT_NE(f, nullptr);
  // 0x180003 is the code an unknown handle 3 gets from the driver calls.
  EXPECT_STREQ(f(0x180003), "ERROR : Invalid Handle");
  // A bound name that is not exported resolves to null.
  EXPECT_EQ(dlsym(lib, "zrbDIGIGetPanSpeed"), nullptr);
  dlclose(lib);
}

}  // namespace
