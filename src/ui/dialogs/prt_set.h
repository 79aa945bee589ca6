// PrtSet, the print window.
#pragma once
