// mapcode: one share code on standard input, its full code on standard output.
#include "tools/mapcode/expand.h"

int main() {
    return qv::mapcodeMain(stdin, stdout);
}
