// Kensaku, the search dialog.
#pragma once
