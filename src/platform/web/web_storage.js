// The page's disk under the program's POSIX calls. The driver-file folder is a folder of the
// program's memory whose every file is also a record of the page's IndexedDB (storage.js): a
// rename into the folder (the last step of a save) stores the file under its new name in one
// transaction, and the program waits for it; opening the folder or a file in it to read first
// brings it up to what storage holds at that moment, so files another tab saved are there. The
// free space is what the browser leaves to this page.
mergeInto(LibraryManager.library, {
  // The name of a file directly in the driver-file folder, '' for the folder itself, or null for
  // any other path.
  $driverName: function(path) {
    var folder = Module.korvanePage.folder;
    if (path === folder) return '';
    if (path.substr(0, folder.length + 1) !== folder + '/') return null;
    var name = path.substr(folder.length + 1);
    return name.indexOf('/') < 0 ? name : null;
  },

  // Sleeps until the promise that start() makes settles; then runs then() and wakes with its
  // result, or with the errno of a refusal: ENOSPC when the browser has no room left, EIO for any
  // other. Asyncify calls the system call again when the program wakes: only start() and then(),
  // which run once, may change anything, and what comes before this call must decide the same.
  $awaitStorage__deps: ['$FS', '$fsCall'],
  $awaitStorage: function(start, then) {
    return Asyncify.handleSleep(function(wakeUp) {
      new Promise(function(resolve) {
        resolve(start());
      }).then(function() {
        wakeUp(fsCall(then));
      }, function(error) {
        if (error instanceof FS.ErrnoError) wakeUp(-error.errno);
        else if (error && error.name === 'QuotaExceededError') wakeUp(-{{{ cDefine('ENOSPC') }}});
        else wakeUp(-{{{ cDefine('EIO') }}});
      });
    });
  },

  // A call as emscripten's own, with its failure as a negative errno.
  $fsCall: function(call) {
    try {
      return call();
    } catch (error) {
      if (typeof FS === 'undefined' || !(error instanceof FS.ErrnoError)) throw error;
      return -error.errno;
    }
  },

  // Opens the file at the absolute path; first, to read the folder or a file in it, brings it up
  // to what storage holds. A new file (a save's temporary file) needs nothing from storage.
  $openPath__deps: ['$FS', '$driverName', '$awaitStorage', '$fsCall'],
  $openPath: function(path, flags, mode) {
    var open = function() {
      return FS.open(path, flags, mode).fd;
    };
    var name = driverName(path);
    if (name === null || (flags & {{{ cDefine('O_CREAT') }}})) return fsCall(open);
    return awaitStorage(function() {
      return Module.korvanePage.refresh(name);
    }, open);
  },

  // Renames; a rename into the folder (the last step of a save) first stores the file under its
  // new name, and fails, with nothing renamed, when storage refuses.
  $renamePaths__deps: ['$FS', '$driverName', '$awaitStorage', '$fsCall'],
  $renamePaths: function(oldPath, newPath) {
    var rename = function() {
      FS.rename(oldPath, newPath);
      return 0;
    };
    var name = driverName(newPath);
    var oldName = driverName(oldPath);
    if (!name || oldName === null) return fsCall(rename);
    return awaitStorage(function() {
      return Module.korvanePage.storeFile(name, FS.readFile(oldPath), oldName);
    }, rename);
  },

  // Removes a file; one of the folder is first removed from storage. A save's temporary file
  // lives in memory only.
  $unlinkPath__deps: ['$FS', '$driverName', '$awaitStorage', '$fsCall'],
  $unlinkPath: function(path, folder) {
    var unlink = function() {
      if (folder) FS.rmdir(path);
      else FS.unlink(path);
      return 0;
    };
    var name = driverName(path);
    if (folder || !name || name.charAt(0) === '.') return fsCall(unlink);
    return awaitStorage(function() {
      return Module.korvanePage.removeFile(name);
    }, unlink);
  },

  // The system calls behind open, rename and unlink (and their *at forms), on the functions
  // above. The paths are made absolute as emscripten's own calls make them.
  __syscall_open__deps: ['$SYSCALLS', '$PATH_FS', '$openPath'],
  __syscall_open: function(path, flags, varargs) {
    SYSCALLS.varargs = varargs;
    var absolute = PATH_FS.resolve(SYSCALLS.getStr(path));
    return openPath(absolute, flags, varargs ? SYSCALLS.get() : 0);
  },
  __syscall_openat__deps: ['$SYSCALLS', '$PATH_FS', '$openPath'],
  __syscall_openat: function(dirfd, path, flags, varargs) {
    SYSCALLS.varargs = varargs;
    var absolute = PATH_FS.resolve(SYSCALLS.calculateAt(dirfd, SYSCALLS.getStr(path)));
    return openPath(absolute, flags, varargs ? SYSCALLS.get() : 0);
  },
  __syscall_rename__deps: ['$SYSCALLS', '$PATH_FS', '$renamePaths'],
  __syscall_rename: function(oldPath, newPath) {
    return renamePaths(PATH_FS.resolve(SYSCALLS.getStr(oldPath)),
                       PATH_FS.resolve(SYSCALLS.getStr(newPath)));
  },
  __syscall_renameat__deps: ['$SYSCALLS', '$PATH_FS', '$renamePaths'],
  __syscall_renameat: function(oldDirfd, oldPath, newDirfd, newPath) {
    return renamePaths(PATH_FS.resolve(SYSCALLS.calculateAt(oldDirfd, SYSCALLS.getStr(oldPath))),
                       PATH_FS.resolve(SYSCALLS.calculateAt(newDirfd, SYSCALLS.getStr(newPath))));
  },
  __syscall_unlink__deps: ['$SYSCALLS', '$PATH_FS', '$unlinkPath'],
  __syscall_unlink: function(path) {
    return unlinkPath(PATH_FS.resolve(SYSCALLS.getStr(path)), false);
  },
  __syscall_unlinkat__deps: ['$SYSCALLS', '$PATH_FS', '$unlinkPath'],
  __syscall_unlinkat: function(dirfd, path, flags) {
    var absolute = PATH_FS.resolve(SYSCALLS.calculateAt(dirfd, SYSCALLS.getStr(path)));
    return unlinkPath(absolute, flags === {{{ cDefine('AT_REMOVEDIR') }}});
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
