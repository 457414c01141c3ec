'use strict';
// Keeping, sharing and playing the editor's levels (to come).
