# More annotations than GitHub shows in a step: 12 without a reason, 11 with
# one, interleaved.
for i in $(seq 1 12); do
  echo "a$i = f()  # type: ignore[call-arg]"
  if ((i <= 11)); then echo "b$i = g()  # noqa: E501  # long URL $i"; fi
done >many.py
