// TEMPORARY: replaced by the mixer work.
namespace mixer_placeholder { int unused = 0; }
