// Linked into every saver as an object of its own, ahead of the C++ library: the library's default handler for an
// exception that nothing catches prints the exception's type by name, and its name demangler alone is some 45 KB
// of every saver. A saver has nowhere to print to; like the default handler, this one ends the program with abort.
// The library keeps the handler in an object of its own, so a program that defines it never links the library's.
#include <stdlib.h>

namespace __gnu_cxx {

void __verbose_terminate_handler() {
    abort();
}

}  // namespace __gnu_cxx
