// The game's entry point. The window front end and the application object
// are being built; for now the program only starts and exits.
int main() { return 0; }
