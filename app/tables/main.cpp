// floebolt-tables: the content tool for remote tables (see tables_tool.h).
#include <iostream>
#include <string_view>
#include <vector>

#include "app/tables/tables_tool.h"

int main(int argc, char** argv) {
    const std::vector<std::string_view> args(argv + 1, argv + argc);
    return RunTablesTool(args, std::cin, std::cout, std::cerr);
}
