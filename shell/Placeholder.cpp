// TEMPORARY: replaced by the shell work.
namespace shell_placeholder { int unused = 0; }
