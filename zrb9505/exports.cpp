// The shared object's own translation unit: the exports live in the static
// core, which is linked whole so that every exported name is kept.
#include "zrb9505/zrb9505.h"
