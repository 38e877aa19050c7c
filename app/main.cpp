// TEMPORARY: replaced by the player window.
int main() { return 0; }
