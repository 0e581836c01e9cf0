// Placeholder until the sample-board writer lands.
int main() { return 0; }
