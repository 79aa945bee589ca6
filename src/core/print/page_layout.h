// The pages of a print: header lines, line numbers, cuts and page breaks.
#pragma once
