// Loads the word list as the game does at start-up and exits: 0 when it holds words (and,
// given a word, when that word is in it, the first check making the index). The word-list
// benchmark starts it as a whole process beside `cat` of the same file, and without arguments
// as the floor of any C++ process.
#include <cstdio>

#include "core/Dictionary.h"

int main(int argc, char** argv) {
    if (argc == 1) return 0;  // the floor: a C++ process that does nothing
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: load_word_list FILE [WORD]\n");
        return 2;
    }
    const wd::Dictionary dictionary(argv[1]);
    if (argc == 3) return dictionary.words().contains(argv[2]) ? 0 : 1;
    return dictionary.words().empty() ? 1 : 0;
}
