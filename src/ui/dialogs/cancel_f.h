// CancelF, the wait window of a print.
#pragma once
