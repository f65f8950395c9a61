// The page's disk under the program's POSIX calls: the driver-file folder lives in IndexedDB
// (IDBFS, mounted by files.js), fsync stores it there before the save goes on, and the free space
// is what the browser leaves to this page.
mergeInto(LibraryManager.library, {
  // A save's fsync waits until IndexedDB holds the file. Storage that refuses for want of room is
  // a full disk (ENOSPC, reported as 61); any other refusal an I/O fault. Files outside the stored
  // folder (a screenshot on its way to a download) live in memory only: nothing to wait for.
  fd_sync__sig: 'ii',
  fd_sync: function(fd) {
    var stream = FS.streams[fd];
    if (!stream) return {{{ cDefine('EBADF') }}};
    if (!Module.korvanePage.isStored(stream.path)) return 0;
    return Asyncify.handleSleep(function(wakeUp) {
      Module.korvanePage.store().then(function() {
        wakeUp(0);
      }, function(error) {
        wakeUp(error && error.name === 'QuotaExceededError' ? {{{ cDefine('ENOSPC') }}}
                                                             : {{{ cDefine('EIO') }}});
      });
    });
  },

  // The free bytes are those navigator.storage.estimate() reported last, in 4096-byte blocks.
  __syscall_statfs64: function(path, size, buf) {
    var blocks = Math.min(Math.floor(Module.korvanePage.freeBytes() / 4096), 0x7fffffff);
    {{{ makeSetValue('buf', C_STRUCTS.statfs.f_bsize, '4096', 'i32') }}};
    {{{ makeSetValue('buf', C_STRUCTS.statfs.f_frsize, '4096', 'i32') }}};
    {{{ makeSetValue('buf', C_STRUCTS.statfs.f_blocks, 'blocks', 'i32') }}};
    {{{ makeSetValue('buf', C_STRUCTS.statfs.f_bfree, 'blocks', 'i32') }}};
    {{{ makeSetValue('buf', C_STRUCTS.statfs.f_bavail, 'blocks', 'i32') }}};
    {{{ makeSetValue('buf', C_STRUCTS.statfs.f_namelen, '255', 'i32') }}};
    return 0;
  },
});
