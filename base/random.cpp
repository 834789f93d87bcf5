#include "base/random.h"

namespace base {

Rng& rng() {
  static Rng r;
  return r;
}

}  // namespace base
