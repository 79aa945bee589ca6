/*
 * Holds the help of the commands as one table and turns it into text. The table is built in three
 * groups on the first call of Commands, and the lookup, the short usage, the full help and the
 * help of one command all read it, so a new entry appears in each of them. Descriptions and option
 * texts are stored unbroken and wrapped when printed, through AppendWrapped and AppendOptions. The
 * version text and the test for a help option stand apart from the table.
 */
#include "cli/help.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string_view>

#ifndef SORAMIT_VERSION
#error "SORAMIT_VERSION comes from the build (the project's version)"
#endif

namespace soramit::cli {

namespace {

// Shared by convert, search and pages, so that their --code texts cannot drift apart.
const char* const CodeOption =
    "the display code the lines are read through: 0 none, 1 EUC, 2 JIS, 3 percent, 8 UTF-8, 9 repair";

// The commands of the help, in its order, in three groups: the line index
// and the rewrites, the dump files, reading the lines.
std::vector<CommandHelp> RewriteCommands() {
    // Each entry gives the name, the arguments, the description and the options as pairs of flag
    // and text. The pieces of a string are joined with nothing between them, so a piece that ends
    // between two words must keep its blank. The arguments have no blank in front, as the callers
    // add it.
    return {
        {"index",
         "[--cr] [--offsets] FILE...",
         "Builds the line index of FILE as the viewer does and prints the line count.  With several FILEs, each line "
         "printed starts with FILE and a colon.",
         {{"--offsets", "then print the start of lines 1 ... COUNT + 1, one number a line"},
          {"--cr", "take carriage return as the line end"}}},
        {"delete-lines",
         "FIRST LAST [--backup] FILE",
         "Removes lines FIRST ... LAST (1-based, inclusive) from FILE, as the viewer's line-range delete does, through "
         "a work file that replaces FILE when complete.",
         {{"--backup", "keep the old file as NAME.bak (LOG.TXT -> LOG.bak)"}}},
        {"convert",
         "MODE [--code N] [--wrap N] [--settings FILE] [--cr] [--backup] [--replace] [-o OUT] FILE...",
         "Runs the pass of one of the viewer's conversion commands over FILE.  MODE is one of: nippon (the display "
         "code's conversion, needs --code 1, 2, 3, 8 or 9), mime (percent and two hexadecimal digits -> the byte), lf "
         "(CR "
         "LF -> line feed), crlf (line feed -> CR LF), wrap (breaks longer lines, never inside a double-byte "
         "character), delete (removes the blocks that start with the settings' delete-line entries), board (drops a "
         "board listing's menus and prompts and marks where each message ended), utf8 (a UTF-8 copy: the lines read "
         "through --code N, default 0, as Shift-JIS, each character written by code page 932 as iconv -f CP932 -t "
         "UTF-8 writes it, line ends as they are; it needs -o OUT and never rewrites FILE; a byte without a character "
         "stops it with exit 2, naming its line and byte column, and nothing is written). Without -o, FILE is "
         "rewritten in place through a work file, as the viewer does.  Several FILEs are each rewritten in place, or, "
         "with -o DIR (a folder, as it must be for several FILEs), written to DIR under their own names.",
         {{"--code N", CodeOption},
          {"--wrap N", "the word-wrap width in bytes, 2 to 256 (default 80)"},
          {"--settings FILE", "the settings file with the delete-line entries (default: the viewer's SORAMIT.DAT)"},
          {"--cr", "take carriage return as the line end"},
          {"--backup", "keep the old file as NAME.bak when FILE is rewritten in place"},
          {"--replace", "utf8: write U+FFFD for each byte without a character, and report their count and the first"},
          {"-o OUT", "write the result to OUT (a folder: into it under FILE's name) and leave FILE alone"}}},
    };
}

std::vector<CommandHelp> DumpCommands() {
    // An entry with an empty option list gets no "Options:" heading in CommandHelpText. The lists
    // here agree with what the commands accept: --32 is known to dump alone, and binary, extended
    // and restore take no option.
    return {
        {"dump",
         "[--32] FILE",
         "Prints the dump file's text of FILE (at most 8,388,352 bytes): offsets, hexadecimal digits and the Shift-JIS "
         "characters beside them.",
         {{"--32", "32 bytes a line instead of 16"}}},
        {"binary",
         "FILE",
         "Prints the binary display file of FILE: two hexadecimal digits a byte, 32 bytes a line.",
         {}},
        {"extended",
         "FILE",
         "Prints the extended binary file of FILE: the binary display file with runs of a repeated byte written "
         "as \"-N\".",
         {}},
        {"restore",
         "FILE OUT",
         "Writes to OUT the bytes that the binary display or extended binary file FILE stands for; a FILE whose CR LF "
         "became line feeds restores the same bytes.",
         {}},
    };
}

std::vector<CommandHelp> ReadingCommands() {
    // A choice such as "[--count | --numbers]" holds blanks but stays on one line, since
    // AppendWrapped does not break inside brackets. The longest flag of a command sets the column
    // of all its option texts; for search that is "-q, --quiet" with 11 characters.
    return {
        {"search",
         "[--fold] [--code N] [--cr] [--count | --numbers] [-q] TEXT FILE...",
         "Prints every line of FILE that holds TEXT, as its line number, a colon and the line, searching as the viewer "
         "does.  TEXT is UTF-8 and is searched for in Shift-JIS; its trailing blanks are dropped.  With several FILEs, "
         "each line printed starts with FILE and a colon, as grep -H writes it.  Exit status 0 when a line matched, 1 "
         "when none did, 2 on failure, as grep's.",
         {{"--fold", "fold case: the single-byte letters a-z count as A-Z"},
          {"--code N", CodeOption},
          {"--cr", "take carriage return as the line end"},
          {"--count", "print the number of matching lines only"},
          {"--numbers", "print the numbers of the matching lines only, one a line"},
          {"-q, --quiet", "print nothing: the exit status alone says whether a line matched"}}},
        {"pages",
         "[--numbers] [--header] [--name] [--date] [--np] [--lines N] [--columns C] [--from A] [--to B] "
         "[--code N] [--cr] FILE",
         "Prints the pages of a print of FILE as text, as pr -F writes them: each row followed by a line feed, each "
         "page (the last one too) by a form feed.  A control byte inside a line is shown as cat -v shows it (^L, ^J, "
         "^M, ^@, ^[, ^?), never as a break.",
         {{"--numbers", "put the line number (\"0007:\") before each line"},
          {"--header", "start every page with the header line"},
          {"--name", "the header names FILE (absolute, in capitals)"},
          {"--date", "the header holds today's date"},
          {"--np", "a line starting with <NP> ends the page (without --numbers only)"},
          {"--lines N", "rows a page, at least 2 (default 66)"},
          {"--columns C", "bytes a row without line numbers (default 80)"},
          {"--from A", "the first line printed (default 1); one past the last line is refused"},
          {"--to B", "the last line printed (default and at most the last line)"},
          {"--code N", CodeOption},
          {"--cr", "take carriage return as the line end"}}},
        {"detect",
         "FILE...",
         "Prints what the start of FILE (its first 64 KiB) is and the display code that shows it, by the encoding "
         "detector and checks of the bytes, as one line CODE CHARSET CONFIDENCE: CODE 1 for EUC-JP, 2 for 7-bit "
         "JIS, 0 for Shift-JIS or ASCII, 9 for Shift-JIS with bytes that no Shift-JIS text has, 8 for UTF-8, - for "
         "UTF-16, Latin-1 and binary data; CHARSET the name of what the bytes are (unknown when none was found); "
         "CONFIDENCE from 0.00 to 1.00, or - where the detector library reports none or the checks named the bytes.  "
         "With several FILEs, each line starts with FILE and a colon.",
         {}},
    };
}

std::vector<CommandHelp> MakeCommands() {
    std::vector<CommandHelp> commands = RewriteCommands();
    // The order of this list is the order in the help: the rewrites already stand first, then the
    // dump files, then the reading commands.
    for (auto* group : {DumpCommands, ReadingCommands}) {
        std::vector<CommandHelp> more = group();
        // The move iterators hand over each entry's option vector instead of copying it; `more` is
        // not used again.
        commands.insert(commands.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
    }
    return commands;
}

// Widths are compared with sizes in bytes, which equal columns only while the help texts are plain
// ASCII.
constexpr std::size_t LineWidth = 79;

// text as lines of at most LineWidth columns, broken at blanks outside brackets: the first
// after `first`, the others after `rest`.  A word longer than a line stays
// whole.
void AppendWrapped(std::string_view text, const std::string& first, const std::string& rest, std::string* out) {
    std::string line = first;
    // True while the line has no word yet, even though it may already hold the prefix. A word put
    // on such a line is never wrapped, which keeps an overlong word from causing endless empty
    // lines.
    bool lineEmpty = true;
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t start = text.find_first_not_of(' ', pos);
        // Only blanks are left, so trailing ones are dropped.
        if (start == std::string_view::npos) break;
        // An option in brackets ("[-o OUT]") is never broken.
        std::size_t end = start;
        // A blank ends the word only at depth 0, so nested brackets stay together too. A bracket
        // that is never closed makes the whole rest of the text one word.
        for (int depth = 0; end < text.size() && (depth > 0 || text[end] != ' '); ++end) {
            if (text[end] == '[') ++depth;
            if (text[end] == ']' && depth > 0) --depth;
        }
        const std::string_view word = text.substr(start, end - start);
        // Two blanks after a full stop stay two.
        const std::size_t gap = lineEmpty ? 0 : (line.back() == '.' && start - pos >= 2 ? 2 : 1);
        // With 70 columns used and a gap of 1, a word of 8 fits at exactly 79, while one of 9
        // would make 80 and moves to the next line.
        if (!lineEmpty && line.size() + gap + word.size() > LineWidth) {
            *out += line + '\n';
            // The blanks before the moved word are dropped, so the next line starts with `rest`
            // and the word directly.
            line = rest;
            lineEmpty = true;
        }
        // Tested again because the gap was measured before a possible break: the first word of a
        // new line gets no blank.
        if (!lineEmpty) line.append(lineEmpty ? 0 : gap, ' ');
        line += word;
        lineEmpty = false;
        // The next round starts on the blanks after this word, so start - pos is their number; the
        // two-blank rule after a full stop relies on it.
        pos = end;
    }
    *out += line + '\n';
}

// "FLAG  TEXT" with the texts in one column.
void AppendOptions(const std::vector<OptionHelp>& options, std::size_t indent, std::string* out) {
    // The widest flag is needed before the first line can be written, hence two passes over the
    // options.
    std::size_t width = 0;
    for (const auto& o : options) width = std::max(width, std::strlen(o.flag));
    for (const auto& o : options) {
        std::string head(indent, ' ');
        head += o.flag;
        // Pads to the text column, two blanks past the widest flag. With indent 4 and width 11 the
        // texts start after 17 columns, so "--code N" (8) gets 5 blanks. No flag is longer than
        // `width`, so the unsigned subtraction cannot wrap.
        head.append(indent + width + 2 - head.size(), ' ');
        AppendWrapped(o.text, head, std::string(indent + width + 2, ' '), out);
    }
}

}  // namespace

const std::vector<CommandHelp>& Commands() {
    // Built once, on the first call, and kept until the program ends. The table does not change
    // afterwards, so the references and the pointers from FindCommand stay valid.
    static const std::vector<CommandHelp> commands = MakeCommands();
    return commands;
}

const CommandHelp* FindCommand(const std::string& name) {
    // The name must match whole and in the same case; there are no abbreviations. An unknown name
    // gives a null pointer, which the caller has to test.
    for (const auto& c : Commands()) {
        if (name == c.name) return &c;
    }
    return nullptr;
}

std::string ShortUsage() {
    std::string out = "Usage: soramit-batch COMMAND [OPTION]... ARGUMENT...\nCommands:";
    // The names follow "Commands:" on the same line, each with a blank before it, and this list is
    // not wrapped.
    for (const auto& c : Commands()) {
        out += ' ';
        out += c.name;
    }
    out += "\nTry 'soramit-batch --help' or 'soramit-batch COMMAND --help'.\n";
    return out;
}

std::string ToolHelp() {
    // This text and the closing one below are broken by hand and do not pass through
    // AppendWrapped, so an edit must keep the lines within the width itself.
    std::string out =
        "Usage: soramit-batch COMMAND [OPTION]... ARGUMENT...\n"
        "  or:  soramit-batch COMMAND --help\n"
        "  or:  soramit-batch --help | --version\n"
        "Runs the byte-level commands of the Soramit viewer on Japanese text files and\n"
        "capture logs (Shift-JIS, 7-bit JIS, EUC), on the same library the viewer uses.\n"
        "A file is never loaded whole; a rewrite goes through a work file that is written\n"
        "and flushed completely before it replaces the file, so a failure changes nothing.\n"
        "A FILE of - reads standard input, an OUT (or -o OUT) of - writes standard output;\n"
        "a rewrite in place of standard input is refused.  Where a command takes FILE...,\n"
        "the files are read several at a time and each one's output is printed in the\n"
        "order given; a file that fails is reported and the others go on.  A long option\n"
        "takes its value as --code 2 or as --code=2.\n"
        "\n"
        "Commands:\n";
    for (const auto& c : Commands()) {
        // The usage line whole and the description indented far enough for
        // the manual page to make the usage line its tag.
        out += std::string("  ") + c.name + ' ' + c.arguments + '\n';
        // Both prefixes are 22 blanks, which leaves 57 columns for the description.
        AppendWrapped(c.description, std::string(22, ' '), std::string(22, ' '), &out);
        // Options stand at column 4, between the usage line at 2 and the description at 22.
        AppendOptions(c.options, 4, &out);
        out += '\n';
    }
    out +=
        "Options:\n"
        "  -h, --help     print this help, or after COMMAND that command's help, and exit\n"
        "  -V, --version  print the version and exit\n"
        "  --             end the options: every later word is an argument\n"
        "\n"
        "Exit status:\n"
        "  0  success (search: a line matched)\n"
        "  1  search: no line matched\n"
        "  2  bad input, an unknown or repeated option or a failed operation, with one\n"
        "     line on standard error; nothing has been changed (with several FILEs: in\n"
        "     the file that failed; the status is that of the worst)\n";
    return out;
}

std::string CommandHelpText(const CommandHelp& command) {
    std::string out;
    // Unlike in ToolHelp, the usage line is wrapped here: later lines are indented by 4, and a
    // bracketed option moves to the next line whole.
    AppendWrapped(std::string("Usage: soramit-batch ") + command.name + ' ' + command.arguments, "", "    ", &out);
    AppendWrapped(command.description, "", "", &out);
    if (!command.options.empty()) {
        out += "\nOptions:\n";
        AppendOptions(command.options, 2, &out);
    }
    // search alone uses status 1, for no match, so it needs its own closing text. The names are C
    // strings, and == would compare their addresses.
    out += std::strcmp(command.name, "search") == 0
               ? "\nExit status 0 when a line matched, 1 when none did, 2 with one line on standard error "
                 "on failure.\n"
               : "\nExit status 0 on success, 2 with one line on standard error otherwise.\n";
    return out;
}

// The macro is added to a std::string, so the build must define it as a quoted string; a bare
// number would not compile.
std::string VersionText() { return std::string("soramit-batch ") + SORAMIT_VERSION + "\n"; }

bool AsksForHelp(int argc, char** argv, int first) {
    for (int i = first; i < argc; ++i) {
        // After "--" each word is an argument, so "search -- --help FILE" looks for the text
        // --help, while "search --help" asks for help. The scan goes from left to right, and
        // whichever comes first decides.
        if (std::strcmp(argv[i], "--") == 0) return false;
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) return true;
    }
    return false;
}

}  // namespace soramit::cli
