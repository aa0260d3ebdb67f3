// The viewers the browser hands a file to, one function each, declared by their own
// subsystems. The current directory is the listed one, so all but the text viewer take the
// entry's bare DOS name; the GIF viewer leaves its result code in program.viewer_result.
#pragma once

#include "bitmap/gif_view.h"
#include "bitmap/pcx_view.h"
#include "rip/rip_view.h"
#include "textart/text_art_decode.h"
#include "textart/text_art_view.h"
#include "textview/text_view.h"
#include "zip/zip_list.h"
