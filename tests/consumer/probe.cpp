// Built by scripts/check-consumer.sh as an outside project would, with a folder of
// decoy headers (core/, layout/, ... each an #error) first on the include path.
#include <ondrel.hpp>

#include <cstdio>
#include <cstring>

#if !ONDREL_CHECK_VERSION(0, 1, 0) || ONDREL_CHECK_VERSION(ONDREL_VERSION_MAJOR, ONDREL_VERSION_MINOR, ONDREL_VERSION_MICRO + 1)
#error "ONDREL_CHECK_VERSION disagrees with the ONDREL_VERSION_* macros"
#endif

#define ONDREL_STRINGIFY(x) #x
#define ONDREL_VERSION_STRING(a, b, c) ONDREL_STRINGIFY(a) "." ONDREL_STRINGIFY(b) "." ONDREL_STRINGIFY(c)

int main() {
  const char* headers = ONDREL_VERSION_STRING(ONDREL_VERSION_MAJOR, ONDREL_VERSION_MINOR, ONDREL_VERSION_MICRO);
  if (std::strcmp(Ondrel::version(), headers) != 0) {
    std::fprintf(stderr, "library version %s, headers %s\n", Ondrel::version(), headers);
    return 1;
  }
  std::printf("Ondrel %s\n", Ondrel::version());
  return 0;
}
