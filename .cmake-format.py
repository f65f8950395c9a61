# The form scripts/lint checks the CMake files for (cmake-format --check), as the tree writes them:
# 100 columns, 2-space indents; a command's keyword groups each on a line of their own once they
# are more than three, and comments left as they are written.
with section("format"):
  line_width = 100
  tab_size = 2
  max_subgroups_hwrap = 3
  max_pargs_hwrap = 20

with section("markup"):
  enable_markup = False
