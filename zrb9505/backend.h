// Output back ends: where a Device's bytes go (or come from). One back end is
// active per process, chosen by ZRB_OUTPUT (sdl, wav or manual) at first use.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "zrb9505/device.h"

namespace zrb {

// An open connection of a Device to the back end. Destroying it closes the
// connection; after that the back end never touches the device again. Never
// destroy one while holding a driver lock: closing waits for the back end's
// thread, which may be waiting for that lock.
class Connection {
 public:
  virtual ~Connection() = default;
};

class Backend {
 public:
  virtual ~Backend() = default;
  virtual const char* name() const = 0;
  // Detection: a short name of the output and capture devices, and whether
  // capture exists at all.
  virtual std::string output_name() const = 0;
  virtual std::string capture_name() const = 0;
  virtual bool has_output() = 0;
  virtual bool has_capture() = 0;
  virtual uint16_t product_id() const = 0;
  // The back end can be started (what a DirectSound-kind driver checks first).
  virtual bool usable() = 0;
  virtual std::unique_ptr<Connection> connect(Device* device) = 0;
  // A connection that only shows the device can be opened (detection's
  // full-duplex test): nothing is played, recorded or written through it.
  virtual std::unique_ptr<Connection> probe(Device* device) { return connect(device); }
};

Backend& backend();
bool backend_is_manual();

// Tests choose a back end explicitly ("sdl", "wav", "manual"); false for an
// unknown name. Only while no driver is open.
bool select_backend(const std::string& name);

// The manual back end's clock and probes (tests).
namespace manual {
// Advances time: every millisecond each connected device renders (or
// captures) its share of frames, then the timer service gets its millisecond.
void advance(uint32_t ms);
// Output of every ring or queue device rendered so far (first connection
// first), cleared by take_output().
std::vector<uint8_t> take_output();
// Bytes a capture device receives (then silence).
void set_capture_source(std::vector<uint8_t> bytes);
// Which devices the manual back end reports (both by default).
void set_devices(bool output, bool capture);
}  // namespace manual

std::unique_ptr<Backend> make_sdl_backend();
std::unique_ptr<Backend> make_wav_backend();
std::unique_ptr<Backend> make_manual_backend();

}  // namespace zrb
