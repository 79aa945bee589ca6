// BubunPrt, line-range copy and delete.
#pragma once
