/*
 * Copies the narrow argv unchanged, its bytes taken as UTF-8 already.
 */
#include "Arguments.h"

namespace krel::levelc {

std::vector<std::string> ArgumentsInUtf8(int argc, char** argv) {
  return {argv, argv + argc};
}

}  // namespace krel::levelc
