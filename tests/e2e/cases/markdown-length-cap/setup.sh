# 400 suppressions whose reasons are 400 characters long: listing them all
# would pass GitHub's limit of 65,536 characters for a comment.
reason=$(printf 'the vendored parser emits this on purpose; %.0s' $(seq 1 9))
for i in $(seq 1 400); do
  printf 'v%d = parse()  # type: ignore[no-untyped-call]  # %s#%d\n' "$i" "$reason" "$i"
done >vendored.py
