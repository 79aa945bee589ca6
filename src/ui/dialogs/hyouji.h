// Hyouji, the display attributes.
#pragma once
