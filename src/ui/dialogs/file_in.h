// FileIN, the file chooser: open, new file, save as.
#pragma once
