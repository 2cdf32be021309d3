#include "mcgen/EnoughStack.h"

#include <pthread.h>
#include <sys/resource.h>

#include "language/system/PosixFiles.h"

namespace {

void* runBody(void* body) {
  (*static_cast<const std::function<void()>*>(body))();
  return nullptr;
}

// A process's first thread grows its stack up to the limit; every other
// thread takes a stack of the default size at its start.
bool limitAllows(std::size_t bytes) {
  struct rlimit limit {};
  return ::getrlimit(RLIMIT_STACK, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY ||
         limit.rlim_cur >= bytes;
}

void raiseDefaultThreadStack(std::size_t bytes) {
#ifdef __GLIBC__
  pthread_attr_t defaults;
  if (::pthread_getattr_default_np(&defaults) != 0) return;
  std::size_t size = 0;
  if (::pthread_attr_getstacksize(&defaults, &size) == 0 && size < bytes &&
      ::pthread_attr_setstacksize(&defaults, bytes) == 0) {
    ::pthread_setattr_default_np(&defaults);
  }
  ::pthread_attr_destroy(&defaults);
#else
  (void)bytes;
#endif
}

}  // namespace

bool runOnEnoughStack(const std::function<void()>& body, std::string& reason) {
  raiseDefaultThreadStack(LEAST_STACK_BYTES);
  if (limitAllows(LEAST_STACK_BYTES)) {
    body();
    return true;
  }
  pthread_attr_t attributes;
  int error = ::pthread_attr_init(&attributes);
  if (error == 0) error = ::pthread_attr_setstacksize(&attributes, LEAST_STACK_BYTES);
  pthread_t thread;
  if (error == 0) {
    error = ::pthread_create(&thread, &attributes, runBody,
                             const_cast<std::function<void()>*>(&body));
  }
  ::pthread_attr_destroy(&attributes);
  if (error != 0) {
    reason = reasonOf(error);
    return false;
  }
  ::pthread_join(thread, nullptr);
  return true;
}
