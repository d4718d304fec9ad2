// The process entry: everything happens in calistir.
#include "lib/baslangic.h"

int main(int argc, char** argv) { return dokvara::calistir(argc, argv); }
