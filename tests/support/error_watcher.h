// Watches a program run on the in-memory console for the error display: keeps the whole text of
// each error screen and answers it with a blank, and notes whether the main menu (known by a
// text of its own) was shown. Header-only.
#pragma once

#include <string>
#include <vector>

#include "toolkit/memory_console.h"

namespace test_support {

class ErrorWatcher {
  public:
    explicit ErrorWatcher(std::string menu_text) : menu_text_(std::move(menu_text)) {}

    // Replaces the console's read callback; the watcher must outlive the run.
    void install(toolkit::MemoryConsole& screen) {
        screen.set_on_read([this, &screen] {
            std::string text = screen.screen();
            if (text.find("Error Number:") != std::string::npos) {
                reports.push_back(text);
                screen.push_key(' ');
            } else if (text.find(menu_text_) != std::string::npos) {
                menu_seen = true;
            }
        });
    }
    // How many error screens hold the text.
    int count_of(const std::string& wanted) const {
        int n = 0;
        for (const std::string& report : reports) n += report.find(wanted) != std::string::npos;
        return n;
    }

    std::vector<std::string> reports;  // the whole text of each error screen, in order
    bool menu_seen = false;

  private:
    std::string menu_text_;
};

}  // namespace test_support
