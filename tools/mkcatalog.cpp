// mkcatalog: builds a catalogue file from the schema and one SQL text file.
//
//   mkcatalog [-D NAME=VALUE]... <schema.sql> <content.sql> <catalogue.mdb>
//
// Each -D makes "@NAME@" in the content text stand for VALUE (apostrophes
// doubled, for use inside quoted SQL text). Exits with 0 when the catalogue
// was written, 1 on any failure (the target is then left as it was), 2 on
// wrong arguments.

#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "tools/CatalogueBuilder.h"

namespace {

int usage() {
    std::cerr << "usage: mkcatalog [-D NAME=VALUE]... <schema.sql> <content.sql> <catalogue.mdb>\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    tools::Substitutions substitutions;
    std::vector<std::string> files;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "-D") {
            if (++i >= argc) return usage();
            const std::string def = argv[i];
            const auto eq = def.find('=');
            if (eq == std::string::npos || eq == 0) return usage();
            substitutions[def.substr(0, eq)] = def.substr(eq + 1);
        } else {
            files.push_back(arg);
        }
    }
    if (files.size() != 3) return usage();
    try {
        tools::buildCatalogue(files[0], files[1], files[2], substitutions);
    } catch (const std::exception& e) {
        std::cerr << "mkcatalog: " << files[2] << " not built: " << e.what() << '\n';
        return 1;
    }
    return 0;
}
