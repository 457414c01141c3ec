// SDL 2.32's audio calls back into the game through dynCall with the pointer type 'p'
// ('vp'), which emscripten 3.1.6 predates: its dynCall looks for a dynCall_vp export that
// does not exist. The callback takes no 64-bit integer, so the table's own function
// takes the call.
mergeInto(LibraryManager.library, {
  $dynCall__deps: [],
  $dynCall: function(sig, ptr, args) {
    return wasmTable.get(ptr).apply(null, args || []);
  },
});
