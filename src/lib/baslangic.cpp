namespace dokvara { int calistir(int, char**) { return 0; } }
