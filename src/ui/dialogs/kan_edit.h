// KanEdit, the simple editor.
#pragma once
