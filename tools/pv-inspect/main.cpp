// pv-inspect FILE: prints how Pruneview reads one raw message, as one line of JSON.

#include "InspectMessage.h"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: pv-inspect FILE\n";
        return 2;
    }
    const std::string path = argv[1];
    std::error_code error;
    std::ifstream file(path, std::ios::binary);
    // A directory is tested separately because opening one as a stream can succeed. The error_code
    // overload keeps a failing check from throwing.
    if (std::filesystem::is_directory(path, error) || !file) {
        std::cout << "{\"Error\": " << pv::inspect::jsonString("Cannot open file \"" + path + "\"")
                  << "}\n";
        return 1;
    }
    const std::string raw((std::istreambuf_iterator<char>(file)), {});
    // bad() is tested rather than fail(), because reading up to the end of the file always sets
    // eofbit and failbit.
    if (file.bad()) {
        std::cout << "{\"Error\": " << pv::inspect::jsonString("Read error on \"" + path + "\"")
                  << "}\n";
        return 1;
    }
    const auto inspection = pv::inspect::inspectMessage(raw);
    std::cout << inspection.json << '\n';
    return inspection.ok ? 0 : 1;
}
