// The host calls of host.h. The clock and the random bytes are the
// JavaScript engine's own; the rest is handed to the host object the module
// was given (Module.host), whose methods report a failure by throwing an
// error whose code is an errno name ('ENOENT', ...), as node's fs does.
mergeInto(LibraryManager.library, {
  $hostFailure__deps: ['$ERRNO_CODES'],
  $hostFailure: function(e) {
    var code = e && ERRNO_CODES[e.code];
    if (!code) throw e;
    return -code;
  },
  $hostBytes: function(ptr, size) { return HEAPU8.slice(ptr, ptr + size); },

  jabberix_host_now: function() { return Date.now(); },
  jabberix_host_zone_shift: function(now) { return -new Date(now).getTimezoneOffset() * 60000; },
  jabberix_host_random: function(ptr, size) {
    for (var at = 0; at < size; at += 65536) {
      crypto.getRandomValues(HEAPU8.subarray(ptr + at, ptr + Math.min(size, at + 65536)));
    }
  },
  jabberix_host_write__deps: ['$hostFailure'],
  jabberix_host_write: function(stream, ptr, size) {
    try {
      Module['host'].write(stream, HEAPU8.subarray(ptr, ptr + size));
      return 0;
    } catch (e) { return hostFailure(e); }
  },
  jabberix_host_read_input__deps: ['$hostFailure'],
  jabberix_host_read_input: function(ptr, size) {
    try { return Module['host'].readInput(HEAPU8.subarray(ptr, ptr + size)); } catch (e) { return hostFailure(e); }
  },
  jabberix_host_is_terminal: function(stream) { return Module['host'].isTerminal(stream) ? 1 : 0; },
  jabberix_host_key__deps: ['$hostBytes'],
  jabberix_host_key: function(ptr, size, show, fromInput) {
    return Module['host'].key(hostBytes(ptr, size), show !== 0, fromInput !== 0);
  },
  jabberix_host_stat__deps: ['$hostFailure', '$hostBytes'],
  jabberix_host_stat: function(ptr, size, follow) {
    try { return Module['host'].stat(hostBytes(ptr, size), follow !== 0); } catch (e) { return hostFailure(e); }
  },
  $hostListing: null,
  jabberix_host_list__deps: ['$hostFailure', '$hostBytes', '$hostListing'],
  jabberix_host_list: function(ptr, size) {
    try {
      var names = Module['host'].list(hostBytes(ptr, size));
      var total = 0;
      for (var i = 0; i < names.length; i++) total += names[i].length + 1;
      var all = new Uint8Array(total), at = 0;
      for (var i = 0; i < names.length; i++) {
        all.set(names[i], at);
        at += names[i].length + 1;
      }
      hostListing = all;
      return total;
    } catch (e) { return hostFailure(e); }
  },
  jabberix_host_take_listing__deps: ['$hostListing'],
  jabberix_host_take_listing: function(ptr) {
    HEAPU8.set(hostListing, ptr);
    hostListing = null;
  },
  jabberix_host_open__deps: ['$hostFailure', '$hostBytes'],
  jabberix_host_open: function(ptr, size) {
    try { return Module['host'].open(hostBytes(ptr, size)); } catch (e) { return hostFailure(e); }
  },
  jabberix_host_kind__deps: ['$hostFailure'],
  jabberix_host_kind: function(handle) {
    try { return Module['host'].kind(handle); } catch (e) { return hostFailure(e); }
  },
  jabberix_host_read__deps: ['$hostFailure'],
  jabberix_host_read: function(handle, ptr, size) {
    try { return Module['host'].read(handle, HEAPU8.subarray(ptr, ptr + size)); } catch (e) { return hostFailure(e); }
  },
  jabberix_host_close__deps: ['$hostFailure'],
  jabberix_host_close: function(handle) {
    try {
      Module['host'].close(handle);
      return 0;
    } catch (e) { return hostFailure(e); }
  },
});
