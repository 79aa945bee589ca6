// KenIchi, the search result list.
#pragma once
