# Names that a line of the job log would take for workflow commands.
printf 'x = 1  # noqa\n' >'::group::x.py'
printf 'x = 1  # noqa\n' >' ::add-mask::y.py'
mkdir '::stop-commands::t' '  ::notice file=a::b'
printf 'x = 1  # noqa: E501  # ok\n' >'::stop-commands::t/a.py'
printf 'x = 1  # noqa\n' >'  ::notice file=a::b/c.py'
printf 'y = 2  # type: ignore[::warning::x]  # ::error::z\n' >plain.py
