// korvane-replay under node sees the machine's real files (NODERAWFS); this gives it the real free
// space of their file system too, where emscripten's own statfs makes up a figure.
mergeInto(LibraryManager.library, {
  __syscall_statfs64__deps: ['$ERRNO_CODES'],
  __syscall_statfs64: function(path, size, buf) {
    var status;
    try {
      status = require('fs').statfsSync(UTF8ToString(path));
    } catch (error) {
      return -(ERRNO_CODES[error.code] || {{{ cDefine('EIO') }}});
    }
    {{{ makeSetValue('buf', C_STRUCTS.statfs.f_bsize, 'status.bsize', 'i32') }}};
    {{{ makeSetValue('buf', C_STRUCTS.statfs.f_frsize, 'status.bsize', 'i32') }}};
    {{{ makeSetValue('buf', C_STRUCTS.statfs.f_blocks, 'status.blocks', 'i64') }}};
    {{{ makeSetValue('buf', C_STRUCTS.statfs.f_bfree, 'status.bfree', 'i64') }}};
    {{{ makeSetValue('buf', C_STRUCTS.statfs.f_bavail, 'status.bavail', 'i64') }}};
    {{{ makeSetValue('buf', C_STRUCTS.statfs.f_namelen, '255', 'i32') }}};
    return 0;
  },
});
