// A pseudo-terminal for tests of the terminal console: the console gets the slave side, the test
// reads what it sends and types keys on the master side. Header-only.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <string>

namespace test_support {

class Pty {
  public:
    Pty(int rows, int cols) {
        master_ = posix_openpt(O_RDWR | O_NOCTTY);
        if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) return;
        slave_ = open(ptsname(master_), O_RDWR | O_NOCTTY);
        resize(rows, cols);
    }
    ~Pty() {
        if (slave_ >= 0) close(slave_);
        if (master_ >= 0) close(master_);
    }
    Pty(const Pty&) = delete;
    Pty& operator=(const Pty&) = delete;

    bool ok() const { return master_ >= 0 && slave_ >= 0; }
    int master() const { return master_; }
    int slave() const { return slave_; }
    void resize(int rows, int cols) {
        struct winsize size = {};
        size.ws_row = static_cast<unsigned short>(rows);
        size.ws_col = static_cast<unsigned short>(cols);
        ioctl(master_, TIOCSWINSZ, &size);
    }
    // Everything the console has sent so far (what comes within 20 ms of the last bytes).
    std::string drain() {
        std::string out;
        char chunk[4096];
        for (;;) {
            if (master_ < 0) return out;
            struct pollfd fd = {master_, POLLIN, 0};
            if (poll(&fd, 1, 20) <= 0) return out;
            ssize_t got = read(master_, chunk, sizeof chunk);
            if (got <= 0) return out;
            out.append(chunk, static_cast<size_t>(got));
        }
    }
    // Types the bytes; true when all were written.
    bool type(const std::string& bytes) {
        return write(master_, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
    }
    // Waits until the console's side holds `count` bytes not yet read; false after two seconds.
    bool wait_for_unread(int count) {
        for (int waited_ms = 0; waited_ms < 2000; ++waited_ms) {
            int unread = -1;
            if (ioctl(slave_, FIONREAD, &unread) == 0 && unread == count) return true;
            usleep(1000);
        }
        return false;
    }
    // The terminal goes away: the console's side reads end of input (or EIO) from now on.
    void close_master() {
        close(master_);
        master_ = -1;
    }

  private:
    int master_ = -1;
    int slave_ = -1;
};

}  // namespace test_support
