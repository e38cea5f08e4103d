// The accounts program. Its menus and screens arrive in later steps; for now it only starts and
// ends.
int main() { return 0; }
