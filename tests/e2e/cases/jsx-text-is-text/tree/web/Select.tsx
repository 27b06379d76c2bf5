const f = <T,>(x: T) => x; // eslint-disable-line no-unused-vars
const el = <Select<string> value={f("//")} />; // eslint-disable-line react/jsx-key
const t = <span title='a // b'>{f(1) < 2 ? "x" : "y"}</span>; // eslint-disable-line no-alert
