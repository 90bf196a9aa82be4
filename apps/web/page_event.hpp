#pragma once

// What the page tells leaf_lifecycle of itself: its hide / show, blur / focus and page-hide
// events, which are the app's pause, focus and quit notifications. The page reads these numbers
// from a module made from this header as it is built (tools/constants.mjs).
enum class PageEvent { Hidden, Visible, Blur, Focus, PageHide };
