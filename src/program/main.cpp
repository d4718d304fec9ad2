// The process entry: everything happens in calistir.
#include "program/baslangic.h"

int main(int argc, char** argv) { return dokvara::calistir(argc, argv); }
