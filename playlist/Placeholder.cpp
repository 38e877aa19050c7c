// TEMPORARY: replaced by the playlist work.
namespace playlist_placeholder { int unused = 0; }
