// The message table; its numbering is part of the interface.
#include "zrb9505/status.h"
#include "zrb9505/zrb9505.h"

namespace {

// Indexed by the high 16 bits of a status code, with index 0 meaning no error. Some texts repeat,
// for example at 7 and 16, so different codes can show the same message.
const char* const kMessages[66] = {
    "ERROR : Error Code Does Not Indicate An Error",
    "ERROR : Specified System Is Already Initialized",
    "ERROR : Specified System Has Not Been Initialized",
    "ERROR : No Handles Are Available",
    "ERROR : Invalid Window Handle",
    "ERROR : Specified Driver Has Not Been Initialized",
    "ERROR : Specified Driver Does Not Support MME Calls",
    "ERROR : Driver Not Found",
    "ERROR : NULL Pointer Passed To Function",
    "ERROR : No Settings Are Available For The Specified Driver",
    "ERROR : No Settings Are Available For The Specified Driver",
    "ERROR : Port Not Found In SYSTEM.INI",
    "ERROR : DMA Channel Not Found In SYSTEM.INI",
    "ERROR : IRQ Not Found In SYSTEM.INI",
    "ERROR : wParam Not Found In SYSTEM.INI",
    "ERROR : Memory Error",
    "ERROR : Driver Not Found",
    "ERROR : Closing Driver",
    "ERROR : Stopping Wave Blocks",
    "ERROR : Servicing Driver",
    "ERROR : Pausing Driver",
    "ERROR : Driver Not Paused",
    "ERROR : Resuming Paused Driver",
    "ERROR : No Handles Available",
    "ERROR : Invalid Handle",
    "ERROR : Stream Already Playing",
    "ERROR : Stream Empty",
    "ERROR : Stream Already Paused",
    "ERROR : Invalid Format For Specified Driver",
    "ERROR : timeGetCapabilities",
    "ERROR : timeKillEvent",
    "ERROR : timeEndPeriod",
    "ERROR : timeBeginPeriod",
    "ERROR : Cannot Allocate DMA Buffer",
    "ERROR : waveOutPause",
    "ERROR : waveOutRestart",
    "ERROR : waveOutPrepare",
    "ERROR : waveOutStart",
    "ERROR : waveOutClose",
    "ERROR : waveOutReset",
    "ERROR : waveOutWrite",
    "ERROR : waveOutUnPrepare",
    "ERROR : waveInPause",
    "ERROR : waveInRestart",
    "ERROR : waveInPrepare",
    "ERROR : waveInStart",
    "ERROR : waveInClose",
    "ERROR : waveInReset",
    "ERROR : waveInWrite",
    "ERROR : waveInUnPrepare",
    "ERROR : Cannot Close MME Driver",
    "ERROR : Disabling MME Driver",
    "ERROR : Invalid Driver Path/No Driver Found",
    "ERROR : Freeing MME Driver",
    "ERROR : Cannot Allocate Selector",
    "ERROR : Cannot Allocate VDS Buffer",
    "ERROR : Stream Not Paused",
    "ERROR : Invalid Data",
    "ERROR : waveOutOpen",
    "ERROR : waveInOpen",
    "ERROR : Accessing .INI File",
    "ERROR : Missing Product ID in .INI File",
    "ERROR : Invalid Driver Name",
    "ERROR : midiOutOpen",
    "ERROR : midiOutClose",
    "ERROR : Direct Sound DLL Not Found",
};

}  // namespace

extern "C" const char* zrbGetErrorString(uint32_t code) {
  // Only the index half counts; the detail half never changes the message. For example, 0x00180005
  // gives index 24, "Invalid Handle".
  uint32_t index = code >> 16;
  // An index past the table has no message of its own; say so rather than read past it.
  if (index >= 66) return "ERROR : Unknown Error Code";
  return kMessages[index];
}
