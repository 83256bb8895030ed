// The area header block that opens an area's entries in one list: the
// built-in layout, or the lines of a template file with placeholders filled
// in from the area description and the list's totals.
#pragma once

#include "core/run_state.h"
#include "listing/list_files.h"

namespace tessarv::listing {

// Writes the block of `area` to `list` unless that list's block is already
// written for this area; then marks it written and zeroes the list's totals.
// The template, unless it is "<Default>", is read afresh on the template
// channel for every block.
void writeAreaHeaderBlock(core::Run& run, const core::AreaRecord& area, ListWriter& list);

}  // namespace tessarv::listing
