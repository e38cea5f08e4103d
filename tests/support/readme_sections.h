// The sections of README.md and their fenced blocks, for the tests that follow what the README
// shows. Header-only.
#pragma once

#include <string>
#include <vector>

#include "support/files.h"

namespace test_support {

// The lines of README.md from the heading that starts with the title to the next heading of the
// same level; none when there is no such heading.
inline std::vector<std::string> readme_section(const std::string& title) {
    std::vector<std::string> lines = file_lines(std::string(HOMEBOOKS_SOURCE_DIR) + "/README.md");
    std::vector<std::string> section;
    bool inside = false;
    for (const std::string& line : lines) {
        if (line.rfind("## ", 0) == 0) {
            if (inside) break;
            inside = line.rfind(title, 0) == 0;
            continue;
        }
        if (inside) section.push_back(line);
    }
    return section;
}

// The lines of the section's fenced blocks, in their order.
inline std::vector<std::vector<std::string>> fenced_blocks(
    const std::vector<std::string>& section) {
    std::vector<std::vector<std::string>> blocks;
    bool inside = false;
    for (const std::string& line : section) {
        if (line.rfind("```", 0) == 0) {
            inside = !inside;
            if (inside) blocks.emplace_back();
            continue;
        }
        if (inside) blocks.back().push_back(line);
    }
    return blocks;
}

}  // namespace test_support
