// The text of a PDF as pdftotext finds it, for the print tests.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

namespace soramit::test {

// The text pdftotext finds in a PDF, pages ended by form feeds; empty when
// it cannot run.
inline std::string PdfText(const std::string& pdf) {
    const std::string command = "pdftotext -layout '" + pdf + "' - 2>/dev/null";
    std::string text;
    if (FILE* p = ::popen(command.c_str(), "r")) {
        char buf[4096];
        std::size_t n = 0;
        while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) text.append(buf, n);
        ::pclose(p);
    }
    return text;
}

inline bool HavePdfToText() { return std::system("pdftotext -v >/dev/null 2>&1") == 0; }

}  // namespace soramit::test
