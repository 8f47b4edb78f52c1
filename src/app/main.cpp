#include <cstdio>

int main() {
    std::puts("VesK Telnet Client: the window is not built yet.");
    return 0;
}
